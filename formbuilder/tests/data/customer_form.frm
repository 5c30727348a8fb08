VERSION 2.00
Begin Form frmCustomer
	Caption = "Customer ""Orders"""
	Name                =    "frmCustomer"
	Caption             =    "Customer ""Orders"""
	Height              =    3600
	Width               =    6000
	BackColor           =    12632256
	Begin Data datE1
		Name                =    "datE1"
		RecordSource        =    "SELECT CUST_NAME,[CONTACT NAME],CUST_ID FROM CUSTOMER"
		Visible             =    0
	End
	Begin TextBox txtE1CUST_NAME
		Name                =    "txtE1CUST_NAME"
		Left                =    1600
		Top                 =    540
		Width               =    2800
		Height              =    285
		DataSource          =    "datE1"
		DataField           =    "CUST_NAME"
		TabIndex            =    0
	End
	Begin Label lblE1CUST_NAME
		Name                =    "lblE1CUST_NAME"
		Caption             =    "Customer ""Name"""
		Left                =    100
		Top                 =    540
	End
End
' Kadmo-Generated Global Declarations
Dim sE1_Select As String

' Kadmo-Generated Form Level Procedure
Sub E1_Reset()
'Kadmo Generated Code Section
	datE1.Refresh

End Sub

Sub Form_Load()
' Kadmo Generated Code Section 
	datE1.Connect = kdmDBConn.Connect

End Sub

Sub datE1_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If Action = 0 Then Exit Sub

End Sub

Sub txtE1CUST_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
	KeyAscii = kd_Upper(KeyAscii)

End Sub

