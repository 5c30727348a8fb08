VERSION 2.00
Begin Form frmCustomer
	Caption = "Customer ""Orders"""
	Name                =    "frmCustomer"
	Caption             =    "Customer ""Orders"""
	Height              =    2885
	Width               =    4415
	BackColor           =    12632256
	FormHeight          =    2000
	FormWidth           =    4000
	Begin SSPanel kdmSSPanel
		Name                =    "kdmSSPanel"
		Caption             =    ""
		Height              =    3600
		Width               =    6000
		Top                 =    0
		Left                =    0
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
	Begin HScrollBar kdmHScrollBar
		Name                =    "kdmHScrollBar"
		Left                =    0
		Top                 =    3600
		Width               =    6255
		Height              =    255
	End
	Begin VScrollBar kdmVScrollBar
		Name                =    "kdmVScrollBar"
		Left                =    6000
		Top                 =    0
		Width               =    255
		Height              =    3600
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

Sub Form_Resize()
' Kadmo Generated Code Section 
	' Position the scroll bars:
	kdmHScrollBar.Left = 0
	kdmVScrollBar.Top = 0
	If kdmSSPanel.Width > ScaleWidth Then
		kdmHScrollBar.Top = ScaleHeight - kdmHScrollBar.Height
	Else
		kdmHScrollBar.Top = ScaleHeight
	End If
	If kdmSSPanel.Height > kdmHScrollBar.Top Then
		kdmVScrollBar.Left = ScaleWidth - kdmVScrollBar.Width
		If kdmSSpanel.Width > kdmVScrollBar.Left Then
			kdmHScrollBar.Top = ScaleHeight - kdmHScrollBar.Height
		End If
	Else
		kdmVScrollBar.Left = ScaleWidth
	End If
	kdmHScrollBar.Width = ScaleWidth
	kdmVScrollBar.Height = kdmHScrollBar.Top
	' Set the scroll bar ranges
	kdmHScrollBar.Max = kdmSSPanel.Width - kdmVScrollBar.Left
	kdmVScrollBar.Max = kdmSSPanel.Height - kdmHScrollBar.Top
	kdmHScrollBar.SmallChange = Abs(kdmHScrollBar.Max / 16) + 1
	kdmHScrollBar.LargeChange = Abs(kdmHScrollBar.Max / 4) + 1
	kdmVScrollBar.SmallChange = Abs(kdmVScrollBar.Max / 16) + 1
	kdmVScrollBar.LargeChange = Abs(kdmVScrollBar.Max / 4) + 1
	kdmHScrollBar.ZOrder 0
	kdmVScrollBar.ZOrder 0

End Sub

Sub datE1_Validate(Action As Integer, Save As Integer)
' Kadmo Generated Code Section
	If Action = 0 Then Exit Sub

End Sub

Sub txtE1CUST_NAME_KeyPress(KeyAscii As Integer)
' Kadmo Generated Code Section
	KeyAscii = kd_Upper(KeyAscii)

End Sub

Sub kdmHScrollBar_Change()
' Kadmo Generated Code Section
	kdmSSPanel.Left = -kdmHScrollBar.Value

End Sub

Sub kdmVScrollBar_Change()
' Kadmo Generated Code Section
	kdmSSPanel.Top = -kdmVScrollBar.Value

End Sub

