VERSION 2.00
Begin Form frmCustomer
	Caption = "Customers"
	Name                =    "frmCustomer"
	Caption             =    "Customers"
	Height              =    4184
	Width               =    5550
	Begin Label lblE1CUST_NAME
		Name                =    "lblE1CUST_NAME"
		Caption             =    "Customer Name"
		Width               =    1500
		Height              =    273
		Left                =    100
		Top                 =    120
	End
	Begin TextBox tbxE1CUST_NAME
		Name                =    "tbxE1CUST_NAME"
		Width               =    3600
		Height              =    273
		FontName            =    "Arial"
		FontSize            =    10
		BackColor           =    16777215
		ForeColor           =    0
		DataSource          =    "datE1"
		DataField           =    "CUST_NAME"
		TabIndex            =    0
		Left                =    1650
		Top                 =    120
	End
	Begin Label lblE1REGION
		Name                =    "lblE1REGION"
		Caption             =    "Region"
		Width               =    700
		Height              =    273
		Left                =    100
		Top                 =    443
	End
	Begin TextBox tbxE1REGION
		Name                =    "tbxE1REGION"
		Width               =    400
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		DataSource          =    "datE1"
		DataField           =    "REGION"
		TabIndex            =    1
		Left                =    1650
		Top                 =    443
	End
	Begin Label lblE1CONTACT_NAME
		Name                =    "lblE1CONTACT_NAME"
		Caption             =    "Contact Name"
		Width               =    1400
		Height              =    273
		Left                =    100
		Top                 =    766
	End
	Begin TextBox tbxE1CONTACT_NAME
		Name                =    "tbxE1CONTACT_NAME"
		Width               =    2400
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		DataSource          =    "datE1"
		DataField           =    "CONTACT NAME"
		TabIndex            =    2
		Left                =    1650
		Top                 =    766
	End
	Begin Label lblE1CUST_ID
		Name                =    "lblE1CUST_ID"
		Caption             =    "Customer Id"
		Width               =    1200
		Height              =    273
		Left                =    100
		Top                 =    1089
	End
	Begin TextBox tbxE1CUST_ID
		Name                =    "tbxE1CUST_ID"
		Width               =    2000
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		DataSource          =    "datE1"
		DataField           =    "CUST_ID"
		TabIndex            =    3
		Left                =    1650
		Top                 =    1089
	End
	Begin Data datE1
		Name                =    "datE1"
		Caption             =    "CUSTOMER"
		RecordSource        =    "SELECT CUST_NAME,REGION,[CONTACT NAME],CUST_ID FROM CUSTOMER"
		Left                =    100
		Top                 =    1412
		Width               =    2400
		Height              =    300
	End
	Begin Label lblE2ORDER_DATE
		Name                =    "lblE2ORDER_DATE"
		Caption             =    "Order Date"
		Width               =    1100
		Height              =    273
		Left                =    100
		Top                 =    1952
	End
	Begin TextBox tbxE2ORDER_DATE
		Name                =    "tbxE2ORDER_DATE"
		Width               =    3200
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		DataSource          =    "datE2"
		DataField           =    "ORDER_DATE"
		TabIndex            =    4
		Left                =    1250
		Top                 =    1952
	End
	Begin Label lblE2STATUS
		Name                =    "lblE2STATUS"
		Caption             =    "Status"
		Width               =    700
		Height              =    273
		Left                =    100
		Top                 =    2275
	End
	Begin TextBox tbxE2STATUS
		Name                =    "tbxE2STATUS"
		Width               =    400
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		DataSource          =    "datE2"
		DataField           =    "STATUS"
		TabIndex            =    5
		Left                =    1250
		Top                 =    2275
	End
	Begin Label lblE2CUST_ID
		Name                =    "lblE2CUST_ID"
		Caption             =    "Buyer"
		Width               =    600
		Height              =    273
		Left                =    100
		Top                 =    2598
	End
	Begin TextBox tbxE2CUST_ID
		Name                =    "tbxE2CUST_ID"
		Width               =    2000
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		DataSource          =    "datE2"
		DataField           =    "CUST_ID"
		TabIndex            =    6
		Left                =    1250
		Top                 =    2598
	End
	Begin Label lblE2ORDER_NO
		Name                =    "lblE2ORDER_NO"
		Caption             =    "Order No"
		Width               =    900
		Height              =    273
		Left                =    100
		Top                 =    2921
	End
	Begin TextBox tbxE2ORDER_NO
		Name                =    "tbxE2ORDER_NO"
		Width               =    2000
		Height              =    273
		BackColor           =    12632256
		ForeColor           =    0
		DataSource          =    "datE2"
		DataField           =    "ORDER_NO"
		TabIndex            =    7
		Left                =    1250
		Top                 =    2921
	End
	Begin Data datE2
		Name                =    "datE2"
		Caption             =    "ORDERS"
		RecordSource        =    "SELECT ORDER_DATE,STATUS,CUST_ID,ORDER_NO FROM ORDERS"
		Left                =    100
		Top                 =    3244
		Width               =    2400
		Height              =    300
	End
End
' Kadmo-Generated Global Declarations
Dim sCUSTOMER_Select As String
Dim sORDERS_Select As String

Sub Form_Load()
' Kadmo Generated Code Section 
	datE1.Connect = kdmDBConn.Connect
	datE2.Connect = kdmDBConn.Connect

End Sub

